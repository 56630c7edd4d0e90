/*
 * Supplies HELPDOC with an empty body, so it returns at once.
 */
#include "tools/oltrane/helpdoc.h"

void HELPDOC() {}
