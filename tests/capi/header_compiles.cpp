// Compiled, never run: <lumetra/capi/LumetraAPI.h> in the C++ standard the
// build selects (C++11, C++20), with its layout checks.
#include <lumetra/capi/LumetraAPI.h>

int lumetraCapiHeaderRecordSize();

int lumetraCapiHeaderRecordSize()
{
    return static_cast<int>(sizeof(lm_fidelity_t) + sizeof(lm_flicker_data_t));
}
