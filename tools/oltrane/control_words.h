// Word values of keyword lines that are texts rather than numbers (file names, materials,
// tags, switches), read with the same check as the numeric values of control_pass.h.
#pragma once

#include "tools/oltrane/control_pass.h"

#include <string>

// Word i of the line; a missing word stops the run with a message that names the line.
const std::string& TEXT_WORD(ControlPass& pass, int i);
