#pragma once

// How a run of the host (hostsim's, the plot's) learns from the errors of
// the host and the driver that memory ran out: they say that an object, the
// page image or its drawing context could not be made, and those are made of
// nothing but memory.
#include "platform/host/ht_exception.h"

namespace hostsim {

// True when the error's message is the text that an object could not be
// created, or its detail is that text or the text that the page image could
// not be created or has no drawing context (in the language of the build
// that threw it).
bool ran_out_of_memory(const HT_Exception& error);

} // namespace hostsim
