// Data paths written on a case-insensitive system with backslashes, found on this one.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/file_io.h"

namespace plat {
namespace {

struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime {};
  std::vector<std::string> names;  // sorted
};

std::mutex gListingsMutex;
std::map<std::string, Listing> gListings;

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The first entry of folder equal to name but for case; empty when there is none.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::lock_guard<std::mutex> lock(gListingsMutex);
  Listing& l = gListings[folder];
  if (l.dev != st.st_dev || l.ino != st.st_ino || l.mtime.tv_sec != st.st_mtim.tv_sec ||
      l.mtime.tv_nsec != st.st_mtim.tv_nsec) {
    l = Listing{st.st_dev, st.st_ino, st.st_mtim, {}};
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") l.names.push_back(std::move(n));
      }
      closedir(d);
    }
    std::sort(l.names.begin(), l.names.end());
  }
  for (const std::string& n : l.names)
    if (SameIgnoringCase(n, name)) return n;
  return {};
}

}  // namespace

std::string ResolvePath(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p != path && Exists(p)) return p;
  std::string out = p[0] == '/' ? "/" : "";
  bool matching = true;  // false once a folder on the way does not exist
  size_t at = 0;
  while (at <= p.size()) {
    size_t end = p.find('/', at);
    if (end == std::string::npos) end = p.size();
    std::string comp = p.substr(at, end - at);
    at = end + 1;
    if (comp.empty()) continue;
    const std::string folder = out.empty() ? "." : out;
    std::string joined = out.empty() || out.back() == '/' ? out + comp : out + "/" + comp;
    if (matching && comp != "." && comp != ".." && !Exists(joined)) {
      std::string match = MatchInFolder(folder, comp);
      if (match.empty()) matching = false;
      else joined = out.empty() || out.back() == '/' ? out + match : out + "/" + match;
    }
    out = std::move(joined);
  }
  return out;
}

}  // namespace plat
