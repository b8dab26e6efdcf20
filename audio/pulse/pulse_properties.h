#pragma once
// How the program and its streams appear in the desktop's sound settings.

#include <pulse/proplist.h>

#include "audio/stream_names.h"

// application name, icon and id. The caller frees the list.
pa_proplist *ClientProperties();
// Czech stream name, role, and the key under which the server remembers the
// device the user moves the stream to. The caller frees the list.
pa_proplist *StreamProperties(TStreamKind Kind);
