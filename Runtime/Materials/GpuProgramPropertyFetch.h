#pragma once

// Fills the graphics device's property lookups (GpuProgramPropertyServices) with the sheet
// lookups: the material sheet, then the global one, then the device's built-in values, then zero.
void InstallGpuProgramPropertyFetch();
void RemoveGpuProgramPropertyFetch();
