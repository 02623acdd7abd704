#pragma once

// Prints the cost of a hooked Present while the overlay is hidden, Direct3D 11 and Direct3D 9.
void hookedPresentBenchmark();
