/*
 * Checks the mxArray emulation. Double matrices are stored column-major and start zeroed, and char
 * matrices built from rows are read back column by column through mxGetString. Reference arrays
 * carry a raw pointer but report the unknown class. Each array is owned by a unique_ptr whose
 * deleter calls mxDestroyArray, so it is freed when its test ends.
 */
#include "platform/matlab/mx_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/matlab/mx_reference.h"

namespace {

struct ArrayDeleter {
    void operator()(mxArray* array) const { mxDestroyArray(array); }
};
using Array = std::unique_ptr<mxArray, ArrayDeleter>;

TEST(MxArray, DoubleMatrixIsColumnMajorWithClassSix) {
    Array a(mxCreateDoubleMatrix(2, 3, mxREAL));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(mxGetClassID(a.get()), mxDOUBLE_CLASS);
    // The class ids are pinned to fixed numbers, 6 for double here and 4 for char below.
    EXPECT_EQ(static_cast<int>(mxDOUBLE_CLASS), 6);
    EXPECT_EQ(mxGetM(a.get()), 2u);
    EXPECT_EQ(mxGetN(a.get()), 3u);
    EXPECT_EQ(mxGetNumberOfElements(a.get()), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(mxGetPr(a.get())[k], 0.0);
    char buffer[8] = "xxxxxxx";
    // A non-char array is refused with 1, and the buffer is still left an empty string.
    EXPECT_EQ(mxGetString(a.get(), buffer, sizeof buffer), 1);  // not char
    EXPECT_STREQ(buffer, "");
    // Complex storage is not supported, so creation returns null.
    EXPECT_EQ(mxCreateDoubleMatrix(1, 1, mxCOMPLEX), nullptr);

    Array scalar(mxCreateDoubleScalar(0.5));
    EXPECT_EQ(mxGetPr(scalar.get())[0], 0.5);
    EXPECT_EQ(mxGetNumberOfElements(scalar.get()), 1u);

    Array empty(mxCreateDoubleMatrix(0, 0, mxREAL));
    EXPECT_TRUE(mxIsEmpty(empty.get()));
    // A 0-by-0 matrix has no data block, so mxGetPr is null.
    EXPECT_EQ(mxGetPr(empty.get()), nullptr);
    // Sizes whose element count overflows are refused, not wrapped.
    EXPECT_EQ(mxCreateDoubleMatrix(static_cast<mwSize>(1) << 40, static_cast<mwSize>(1) << 40, mxREAL), nullptr);
}

TEST(MxArray, CharMatrixReadsColumnMajorAndReportsShortBuffers) {
    const char* rows[] = {"ab", "cde"};
    Array a(mxCreateCharMatrixFromStrings(2, rows));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(mxGetClassID(a.get()), mxCHAR_CLASS);
    EXPECT_EQ(static_cast<int>(mxCHAR_CLASS), 4);
    EXPECT_EQ(mxGetM(a.get()), 2u);
    EXPECT_EQ(mxGetN(a.get()), 3u);
    EXPECT_EQ(mxGetPr(a.get()), nullptr);
    char buffer[16];
    EXPECT_EQ(mxGetString(a.get(), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "acbd e");  // column by column, the short row padded
    // Rows "ab" and "cde" give columns a c, b d and a padded blank then e.
    EXPECT_EQ(mxGetString(a.get(), buffer, 6), 1);  // room for 5 of 6
    EXPECT_STREQ(buffer, "acbd ");
    // Seven bytes hold all six characters plus the terminator, so the read succeeds; a zero-size
    // buffer fails.
    EXPECT_EQ(mxGetString(a.get(), buffer, 7), 0);
    EXPECT_EQ(mxGetString(a.get(), buffer, 0), 1);

    Array text(mxCreateString("it's"));
    EXPECT_EQ(mxGetM(text.get()), 1u);
    EXPECT_EQ(mxGetN(text.get()), 4u);
    EXPECT_EQ(mxGetString(text.get(), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "it's");

    // The data is already in column order, so "acbd" as 2-by-2 reads back unchanged.
    Array built(VexCreateCharMatrix(2, 2, "acbd"));
    EXPECT_EQ(mxGetString(built.get(), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "acbd");
    // An empty string is still a char array, and it reads back as an empty string with status 0.
    Array none(mxCreateString(""));
    EXPECT_TRUE(mxIsEmpty(none.get()));
    EXPECT_TRUE(mxIsChar(none.get()));
    EXPECT_EQ(mxGetString(none.get(), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(MxArray, NullAndReferenceArraysReadAsUnknownAndEmpty) {
    EXPECT_EQ(mxGetClassID(nullptr), mxUNKNOWN_CLASS);
    EXPECT_EQ(mxGetNumberOfElements(nullptr), 0u);
    EXPECT_EQ(mxGetPr(nullptr), nullptr);
    char buffer[4];
    EXPECT_EQ(mxGetString(nullptr, buffer, sizeof buffer), 1);
    int target = 0;
    // The reference wraps the address of target; VexGetReference returns it, and gives null for an
    // ordinary array.
    Array reference(VexCreateReference(&target));
    EXPECT_EQ(mxGetClassID(reference.get()), mxUNKNOWN_CLASS);
    EXPECT_EQ(mxGetPr(reference.get()), nullptr);
    EXPECT_EQ(VexGetReference(reference.get()), &target);
    Array scalar(mxCreateDoubleScalar(1.0));
    EXPECT_EQ(VexGetReference(scalar.get()), nullptr);
}

}  // namespace
