#pragma once
// The queue of buffer numbers between the audio thread and the
// user-interface thread.

#include "audio/spsc_queue.h"

using IndexQueue = SpscQueue<int>;
