// The unit of the GDSII file that a project's Save writes.
#pragma once

// The micrometres of a layout unit in the project's GDSII file: the unit factor as the
// converter reads it from the project file, or 1 when that is no positive number.
double GdsFileUnit(float unitFactor);
