#pragma once
// The client's log, "DMLog.txt" in the working folder: one entry per call, the local time in
// asctime form, then the message indented by two spaces. Callable from any thread.

// printf-style; messages longer than 511 characters are cut.
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf-style message of at most 255 characters, then "\r\n", to the developer's output.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Folder that holds the log files; empty (the default) means the working folder. Tests only.
void SetLogFolder(const char* folder);

// Drops every entry unwritten while set: the fuzz targets, where each entry's synced write would
// take nearly all the time.
void SetLogDiscarded(bool discarded);
