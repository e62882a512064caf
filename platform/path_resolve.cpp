// Data paths written on a case-insensitive system with backslashes, found on this one.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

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

// The entries of folder equal to name but for case, in byte order.
std::vector<std::string> MatchesInFolder(const std::string& folder, const std::string& name) {
  std::vector<std::string> out;
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return out;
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
    if (SameIgnoringCase(n, name)) out.push_back(n);
  return out;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Resolves comps[i..] below cur, trying the matches of each component in byte order (a
// folder that leads nowhere gives way to the next match). False when nothing matches all.
bool Walk(const std::vector<std::string>& comps, size_t i, const std::string& cur, std::string* out) {
  if (i == comps.size()) {
    *out = cur;
    return true;
  }
  const std::string& comp = comps[i];
  const bool last = i + 1 == comps.size();
  if (comp == "." || comp == "..") return Walk(comps, i + 1, Join(cur, comp), out);
  for (const std::string& m : MatchesInFolder(cur.empty() ? "." : cur, comp)) {
    const std::string next = Join(cur, m);
    if (!last && !IsFolder(next)) continue;
    if (Walk(comps, i + 1, next, out)) return true;
  }
  return false;
}

}  // namespace

// MENDED: data copied from Windows media (backslashes, other letter case) was not found.
std::string ResolvePath(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p != path && Exists(p)) return p;
  std::vector<std::string> comps;
  for (size_t at = 0; at <= p.size();) {
    size_t end = p.find('/', at);
    if (end == std::string::npos) end = p.size();
    if (end > at) comps.push_back(p.substr(at, end - at));
    at = end + 1;
  }
  const std::string root = p[0] == '/' ? "/" : "";
  std::string out;
  if (Walk(comps, 0, root, &out)) return out;
  // A file still to be made: its folders resolved, its own name as given.
  if (!comps.empty()) {
    const std::string name = comps.back();
    comps.pop_back();
    if (Walk(comps, 0, root, &out) && IsFolder(out.empty() ? "." : out)) return Join(out, name);
    comps.push_back(name);
  }
  // Else the first match of each component while they match, the rest as given.
  out = root;
  bool matching = true;
  for (const std::string& comp : comps) {
    std::vector<std::string> m;
    if (matching && comp != "." && comp != "..") m = MatchesInFolder(out.empty() ? "." : out, comp);
    if (m.empty()) {
      if (comp != "." && comp != "..") matching = false;
      out = Join(out, comp);
    } else {
      out = Join(out, m.front());
    }
  }
  return out;
}

}  // namespace plat
