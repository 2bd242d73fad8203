#pragma once
// The help windows the Help menu opens, for those who need to find them.
class QWidget;

// The tutorial window, when it is open (null otherwise).
QWidget* TutorialWindowShown();
