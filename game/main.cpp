#include "engine/entry.h"

int main() { return WinMain(); }
