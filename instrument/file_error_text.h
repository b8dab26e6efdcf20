#pragma once
// Why a file could not be written, told to the user in Czech: the system's
// own texts are English (the error output keeps them, for logs). The common
// cases have a sentence of their own; anything rarer keeps the system's text.

#include <QString>

// ErrorNumber: errno of the failed call. Never ends with a full stop.
QString FileErrorText(int ErrorNumber);
