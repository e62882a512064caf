// Small file operations with the creation rules the game's records use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class FileResult { Ok, OpenFailed, IoFailed };

// Data files larger than this are refused by the readers (far above any real one).
constexpr size_t kMaxDataFileBytes = size_t{64} << 20;

// The file a data path names. The exact name when it exists; else backslashes become
// slashes and each component is matched without regard to ASCII letter case (the first
// match in byte order wins; folder listings are cached and re-read when a folder changes).
// Components without a match are kept as given, so a new file gets the caller's name.
// Every read and write of the functions below goes through it.
std::string ResolvePath(const std::string& path);

// Opens an existing regular file of a data path for reading: the descriptor and its size,
// or -1 (missing, a folder, a device or a pipe).
int OpenDataFile(const std::string& path, uint64_t* size);

// Opens path for reading, creating it empty when missing, and reads up to size bytes into buf.
// *got receives the number of bytes read. Anything but a regular file (a folder, a pipe, a
// device) is OpenFailed; no open ever waits.
FileResult ReadCreating(const std::string& path, void* buf, size_t size, size_t* got);

// Reads the whole of a regular file into *out (emptied first); OpenFailed when it is missing
// or not a regular file, IoFailed when it cannot be read or holds more than maxBytes.
FileResult ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes = kMaxDataFileBytes);

// Replaces path by a file whose first bytes are these and whose rest is what the old file held
// beyond them (so an existing file reads as written over from its start). The target must be
// a regular file or missing (OpenFailed otherwise) and is first opened for writing, so a
// write-protected target fails as before; then a temporary file beside it ("NAME.tmp-PID") is
// written, synced and renamed over it, so the old file is whole after any failure (IoFailed).
FileResult WriteAtStart(const std::string& path, const void* data, size_t size);

// The same, the new file holding exactly these bytes.
FileResult ReplaceFile(const std::string& path, const void* data, size_t size);

// Renames whatever path names (a file, a folder, a pipe, a link) to the first free name of
// "NAME.unreadable", "NAME.unreadable-2", ... in the same folder, never over anything. Ok when
// it was moved (*movedTo is its new path) or nothing was there (*movedTo empty); IoFailed
// when it is still there.
FileResult MoveAside(const std::string& path, std::string* movedTo);

// Removes the temporaries of interrupted writes of path: regular files named "NAME.tmp-PID"
// beside it whose process is this one or no longer runs. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace plat
