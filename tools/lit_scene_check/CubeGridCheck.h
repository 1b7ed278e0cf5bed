#pragma once
// Checks the player's screenshot of the cube-grid scene of `count` cubes (tools/sample_bundle_writer/
// CubeGridLayout.h): chosen points on the faces of some cubes are taken to the pixel they fall in,
// the face seen through that pixel's centre is found again by casting the ray against every cube,
// and the expected colour is the Lambert formula there; pixels whose rays miss every cube show the
// camera's background. Prints the summary line; answers the program's status.
int CheckCubeGrid(const char* path, int count);
