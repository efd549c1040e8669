/* Compiled, never run: <lumetra/capi/LumetraAPI.h> in the C standard the
   build selects (C89 to C17), with its layout checks. */
#include <lumetra/capi/LumetraAPI.h>

int lumetra_capi_header_record_size(void);

int lumetra_capi_header_record_size(void)
{
    return (int)(sizeof(lm_fidelity_t) + sizeof(lm_flicker_data_t));
}
