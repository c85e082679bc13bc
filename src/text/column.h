// Laying out one column text at the left (x 15) or right (x 178) column.
#pragma once

#include "content/content.h"

void DrawLeftColumn(const TextRef& text);
void DrawRightColumn(const TextRef& text);
