// Setting up the tweaked 360 x 480 mode over BIOS mode 13h.
#pragma once

void ClearDac();
void SetTweakedMode();
