// The sword table.
#pragma once

// Fills the sword table and writes "dat/swd.dat"; false when the file cannot be written.
bool InitSwordTable();
