// The program's only clock: the vertical-retrace bit of input status register 1.
#pragma once

void WaitRetraceEnd();
void WaitFullRetrace();
