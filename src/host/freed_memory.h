#pragma once

// Hands the heap's free pages back to the system. The C library keeps what a
// disposed page freed for later allocations, so without this the kiosk's
// resident memory stays at the most it ever held, frame after frame.

namespace host {

// Returns false where the C library offers no way to do it.
bool returnFreedMemory();

}  // namespace host
