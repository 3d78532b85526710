// `tavro1d figure FILE.kvx OUT.png|svg|pdf`: draws a figure file without a window.
#pragma once

#include <string>

namespace tavro {
int FigureCommand(int argc, char** argv, const std::string& kvx, const std::string& out);
}
