/*
 * Walks a folder tree from a queue, level by level, and passes what it finds to OnFound, whose
 * answer is tallied as accepted or rejected. One walk reports either folders (the root included)
 * or matching files, never both. CFileList gathers the results in a map keyed by path relative to
 * the root. Strict mode turns unreadable or odd entries into a thrown text; otherwise they are
 * skipped.
 */
#include "patcher/file_search.h"

#include <cerrno>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "patcher/safe_fs.h"

namespace patcher {

// Thrown as a plain pointer, so a handler must catch const char*, not std::exception.
const char* const kEnumerationFailedText = "アップデートファイルの列挙に失敗しました。";

namespace {

EntryAttr AttributesOf(int dirFd, const char* name, const std::string& leaf) {
  struct stat st;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  EntryAttr a;
  if (S_ISDIR(st.st_mode)) a = EntryAttrDirectory;
  else if (S_ISREG(st.st_mode)) a = EntryAttrFile;
  else return 0;
  if (IsReadOnly(dirFd, name, st.st_mode)) a |= EntryAttrReadOnly;
  if (!leaf.empty() && leaf[0] == '.') a |= EntryAttrHidden;
  return a;
}

// Trailing slashes are dropped first: "a/b/" gives "b". The path "/" gives an empty leaf, which is
// why AttributesOf tests for that before reading leaf[0].
std::string LeafOf(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::string::size_type slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

CFileSearch::CFileSearch(const std::string& root_, const std::string& pattern_, bool reportDirs_, uint32_t maxDepth_)
    : root(root_), pattern(pattern_), reportDirs(reportDirs_), maxDepth(maxDepth_) {
  // The closing slash is relied on later: names are appended directly to the folder, and CFileList
  // cuts root.size() characters off each path.
  if (root.empty() || root.back() != '/') root += '/';
}

EntryAttr CFileSearch::GetAttributes(const std::string& path) {
  return AttributesOf(AT_FDCWD, path.c_str(), LeafOf(path));
}

// The pattern is a suffix compared without regard to ASCII case, and ".*" takes everything. With
// ".txt", "/a/b.TXT" has 8 characters, so the comparison starts at offset 4 and matches. An empty
// pattern takes paths without a dot.
bool CFileSearch::MatchPattern(const std::string& path) const {
  if (pattern == ".*") return true;
  if (!pattern.empty()) {
    if (path.size() <= pattern.size()) return false;
    size_t off = path.size() - pattern.size();
    for (size_t i = 0; i < pattern.size(); ++i)
      if (AsciiLower(path[off + i]) != AsciiLower(pattern[i])) return false;
    return true;
  }
  return path.find('.') == std::string::npos;
}

void CFileSearch::Search() {
  struct Item {
    std::string folder;
    uint32_t depth;
  };
  std::deque<Item> queue;
  queue.push_back({root, 0});
  EntryAttr rootAttr = GetAttributes(root);
  if (strict && !(rootAttr & EntryAttrDirectory)) throw kEnumerationFailedText;
  if (reportDirs && (rootAttr & EntryAttrDirectory)) Count(OnFound(root, rootAttr));

  while (!queue.empty()) {
    Item item = std::move(queue.front());
    queue.pop_front();
    // The root may be reached through a link (the folder the user named); below it none is followed.
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (item.depth == 0 ? 0 : O_NOFOLLOW);
    int fd = open(item.folder.c_str(), flags);
    // On success the stream owns the descriptor and closedir closes both; on failure the
    // descriptor is still ours to close.
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
      if (fd >= 0) close(fd);
      if (strict) throw kEnumerationFailedText;
      continue;
    }
    while (true) {
      // readdir returns null both at the end and on an error; only a cleared errno tells them
      // apart.
      errno = 0;
      dirent* d = readdir(dir);
      if (!d) {
        if (errno != 0 && strict) {
          closedir(dir);
          throw kEnumerationFailedText;
        }
        break;
      }
      std::string name = d->d_name;
      if (name == "." || name == "..") continue;
      std::string full = item.folder + name;
      EntryAttr attr = AttributesOf(dirfd(dir), d->d_name, name);
      if (attr == 0) {
        if (strict) {
          closedir(dir);
          throw kEnumerationFailedText;
        }
        continue;
      }
      // OnFound may throw, as CFileList does on a duplicate, and the open folder must be closed
      // before the exception leaves.
      try {
        if (attr & EntryAttrFile) {
          if (!reportDirs && MatchPattern(full)) Count(OnFound(full, attr));
          continue;
        }
        if (reportDirs) Count(OnFound(full, attr));
        else Count(false);
      } catch (...) {
        closedir(dir);
        throw;
      }
      // The root has depth 0, so a maxDepth of 0 lists its entries without entering any subfolder.
      if (item.depth < maxDepth) {
        std::string sub = full;
        if (sub.back() != '/') sub += '/';
        queue.push_back({sub, item.depth + 1});
      }
    }
    closedir(dir);
  }
  OnFinish();
}

CFileList::CFileList(const std::string& root_, const std::string& pattern_, bool reportDirs_)
    : CFileSearch(root_, pattern_, reportDirs_, UINT32_MAX) {}

bool CFileList::OnFound(const std::string& path, EntryAttr attr) {
  std::string key = path == root ? std::string("./") : path.substr(root.size());
  if (!entries.emplace(key, attr).second) throw kEnumerationFailedText;
  return true;
}

}  // namespace patcher
