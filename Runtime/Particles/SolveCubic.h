#pragma once

// The real roots of A·x³ + B·x² + C·x + D = 0 into roots, and their count (0 … 3), computed in
// double precision. Below |A| < 0.0001 the quadratic B·x² + C·x + D is solved instead. Cardano's
// formula gives one root; the other two come from the quadratic left after dividing it out. A
// repeated root may be reported more than once.
int SolveCubic(float A, float B, float C, float D, float roots[3]);
