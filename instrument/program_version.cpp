/*
 * Turns the build's version macro into a string; compilation stops without it.
 */
#include "instrument/program_version.h"

#ifndef TZ4_VERSION
#error "TZ4_VERSION is set by the build (the project's version)"
#endif

std::string ProgramVersion() { return TZ4_VERSION; }
