/*
 * Process entry point: the exit code is whatever WinMain returns.
 */
#include "game/program.h"

int main() { return WinMain(); }
