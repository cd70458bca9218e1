/*
 * Parses the arguments after the program name and passes them to the window run or, when asked,
 * the headless run, whose result is the exit status; a parse failure prints the usage and exits
 * with 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/cli/HeadlessRun.h"
#include "app/cli/WindowRun.h"

int main(int argc, char** argv) {
    using namespace tonvaro;
    std::string error;
    const auto line = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!line) {
        std::cerr << "tonvaro: " << error << "\n" << CommandLine::usage();
        return 2;
    }
    if (line->help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    if (!line->headless) return runWindow(*line, std::cout, std::cerr);
    return runHeadless(*line, std::cout, std::cerr);
}
