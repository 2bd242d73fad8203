#pragma once
// The record readers of a diagram file, each registered with the reader's
// block table by the subsystem that owns the record, and the reader's host
// that finishes the rows after a read (unless another host is installed).
// The program calls this once at start-up, before any file can be read; the
// options register their own PROJECT and DIAGRAMTESTBENCHSETTINGS readers
// when they are made.
void InstallDiagramFileReaders();
