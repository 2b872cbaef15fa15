#pragma once
// What assistive tools see of a TExplorerButton: a push button named after
// its caption (without accelerator marks and outer blanks; the hint when the
// caption is empty), described by its hint, pressed while Pressed, checkable
// and checked when grouped and Down, with a pop-up when it has a
// DropDownMenu, and a Press action that presses it as its accelerator does.
// An accessible name or description set on the widget takes precedence.

// Makes Qt's accessibility use the interface above for every
// TExplorerButton; once per program, later calls do nothing.
void InstallExplorerButtonAccessibility();
