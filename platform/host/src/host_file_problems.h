// host_file_problems.h - how the programs tell the user of a stored file's
// problem, and keep the writes that fail from ending them unsaid.
#pragma once

#include <string>
#include <vector>

// Writes "<program>: <text>" as one line on standard error: a problem with
// a file that the user must hear of. The window takes the texts to show
// them as well.
void HOST_ReportFileProblem(const std::string& text);
// The texts reported since the last call, oldest first. Any thread.
std::vector<std::string> HOST_TakeFileProblems();

// A write past the file-size limit (ulimit -f) or to a pipe whose reader
// has gone (standard error of a program whose reader quit) fails with
// EFBIG or EPIPE, as any other failed write, instead of ending the program
// before it can say so or save. The handlers do nothing; a program this
// one starts has the default actions again.
void HOST_TakeWriteSignalsAsErrors();
