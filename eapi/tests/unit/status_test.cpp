/*
 * Checks how the bridge's integer results become status codes. The same result can mean different
 * things for different calls, so the caller passes what "not supported" stands for, and the
 * mapping also tells whether the bridge itself failed. A second test ties the library's internal
 * codes to those of the public header.
 */
#include <gtest/gtest.h>

#include "eapi/eapi.h"
#include "status.h"

namespace {

using eapi::mapResult;
using eapi::NotSupported;

struct Row {
    int result;
    NotSupported meaning;
    uint32_t status;
    // This is separate from the status: 0 and -2 both give NOT_FOUND under kNoDevice, but only 0
    // counts as a bridge failure.
    bool bridgeFailed;
};

TEST(StatusMapping, EveryResultByWhatItsNotSupportedMeans) {
    // Result -2 depends most on the meaning: UNSUPPORTED for kBoard, INVALID_PARAMETER for
    // kClientCheck, ERROR for kAnyFailure. Unknown results such as 2 or -65535 become ERROR.
    const Row rows[] = {
        {1, NotSupported::kBoard, EAPI_STATUS_SUCCESS, false},
        {1, NotSupported::kNoDevice, EAPI_STATUS_SUCCESS, false},
        {0, NotSupported::kBoard, EAPI_STATUS_ERROR, true},
        {0, NotSupported::kClientCheck, EAPI_STATUS_ERROR, true},
        {0, NotSupported::kNoDevice, EAPI_STATUS_NOT_FOUND, true},
        {-1, NotSupported::kBoard, EAPI_STATUS_INVALID_PARAMETER, false},
        {-1, NotSupported::kNoDevice, EAPI_STATUS_INVALID_PARAMETER, false},
        {-2, NotSupported::kBoard, EAPI_STATUS_UNSUPPORTED, false},
        {-2, NotSupported::kClientCheck, EAPI_STATUS_INVALID_PARAMETER, false},
        {-2, NotSupported::kAnyFailure, EAPI_STATUS_ERROR, true},
        {-2, NotSupported::kNoDevice, EAPI_STATUS_NOT_FOUND, false},
        {-4, NotSupported::kBoard, EAPI_STATUS_ERROR, true},
        {-65535, NotSupported::kBoard, EAPI_STATUS_ERROR, true},
        {2, NotSupported::kBoard, EAPI_STATUS_ERROR, true},
    };
    for (const Row& r : rows) {
        auto m = mapResult(r.result, r.meaning);
        EXPECT_EQ(m.status, r.status) << "result " << r.result << " meaning " << static_cast<int>(r.meaning);
        EXPECT_EQ(m.bridgeFailed, r.bridgeFailed) << "result " << r.result;
    }
}

TEST(StatusMapping, HeaderCodesAreTheLibrarysOwn) {
    EXPECT_EQ(eapi::status::kSuccess, EAPI_STATUS_SUCCESS);
    EXPECT_EQ(eapi::status::kNotInitialized, EAPI_STATUS_NOT_INITIALIZED);
    EXPECT_EQ(eapi::status::kError, EAPI_STATUS_ERROR);
    EXPECT_EQ(eapi::status::kUnsupported, EAPI_STATUS_UNSUPPORTED);
    EXPECT_EQ(eapi::status::kInvalidParameter, EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(eapi::status::kNotFound, EAPI_STATUS_NOT_FOUND);
    EXPECT_EQ(eapi::status::kMoreData, EAPI_STATUS_MORE_DATA);
    // The literal values also catch a change made to the header and the library together.
    EXPECT_EQ(EAPI_STATUS_ERROR, 0xFFFFF0FFu);
    EXPECT_EQ(EAPI_STATUS_MORE_DATA, 0xFFFFF9FFu);
}

}  // namespace
