// What a record writer writes, as bytes in memory.
#pragma once

#include "output/RecordIO.h"
#include "support/Bytes.h"

namespace ase2bzm::test {

// Runs `write` on a writer that keeps what it is given in memory, and returns all of it.
template <class Fn>
Bytes bytesWritten(Fn&& write) {
    ByteWriter out;
    write(out);
    return Bytes(out.Data(), out.Data() + out.Size());
}

}  // namespace ase2bzm::test
