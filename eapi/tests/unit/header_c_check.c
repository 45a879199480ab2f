/* The public header is plain C. */
#include "eapi/eapi.h"

/* The separate prototype keeps C compilers that warn about undeclared external functions quiet. */
EApiStatus_t eapi_header_c_check(void);

EApiStatus_t eapi_header_c_check(void) {
    bool supported = false;
    return TeskIsModelSupported(&supported) == EAPI_STATUS_SUCCESS && supported ? EAPI_STATUS_SUCCESS
                                                                                 : EAPI_STATUS_ERROR;
}
