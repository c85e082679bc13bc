// The program's entry, its start-up order and its ways out.
#pragma once

// Resets every program variable to its value at load; the host calls it before each run.
void LoadProgram();
// Runs the program; it ends only through DOS terminate.
[[noreturn]] void ProgramMain();

void DrawFrame();
void ExitCheck();  // returns only when the main menu is to be entered
[[noreturn]] void Shutdown();
