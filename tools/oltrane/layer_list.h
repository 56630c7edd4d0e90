// The lines of a begin_layer block, shared by the control-file pre-scan and the main pass.
#pragma once

#include "tools/oltrane/control_pass.h"

struct LayerLine {
    bool insert = false; // the line began with "insert"
    int layer = 0;       // its layer number
};

// Reads the next layer line of a begin_layer block: an optional "insert" prefix is dropped,
// the line is split into the pass's words (the layer number is word 1), a line ending in
// " &&" taking the words of the next, and the layer number is read. Comment lines ("#" or "$"
// before the first word) and blank lines are passed over. Returns false at the line "end_layer";
// the end of the file, a line without a layer number or a number outside 0..65535 stop the run.
bool READ_LAYER_LINE(ControlPass& pass, LayerLine& layerLine);
