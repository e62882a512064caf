// make-data DIR: writes the whole stand-in data set into DIR, the same bytes on every run.
#include <cstdio>
#include <exception>

#include "common.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-data DIR\n");
    return 2;
  }
  const std::string root = argv[1];
  try {
    mk::MakeOptions(root);
    mk::MakePictures(root);
    mk::MakeSounds(root);
    mk::MakeMusic(root);
    mk::MakeCharacterModels(root);
    mk::MakeMapModels(root);
    mk::MakePropModels(root);
    mk::MakeCutSceneModels(root);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-data: %s\n", e.what());
    return 1;
  }
  return 0;
}
