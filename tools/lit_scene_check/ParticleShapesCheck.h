#pragma once
// Checks the main camera's target of the lit scene with its particle shapes (sample_bundle_writer
// --particle-shapes, ParticleShapeSceneLayout.h). The sparks: each of the strip's four vertices is
// skinned here from its bone and bind pose (bone world × bind pose × vertex, the top ones lifted with
// bone 1) and pushed along the normal by the shape's offset; the pixels well inside the camera-facing
// square of the spark's size there show the spark colour, and the pixel where the top vertices would
// lie unskinned does not. The cubes: each particle's matrix (its position, the start rotation z
// first, then x, then y, its size, the renderer's pivot (px, -pz, py) × size added before the size)
// takes the unit cube's corners to the screen; every pixel well inside the faces' outline shows the
// particle's colour and the pixels just outside it do not. Prints the summary line; answers the
// program's status.
int CheckParticleShapes(const char* path);
