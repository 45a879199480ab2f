/*
 * Pins the model table against lists written out by hand: row order, number of name keys per
 * model, the fallback row and which models share a key. A change to the table's rows or keys
 * therefore needs the same change here.
 */
#include "models/model_table.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ModelTable, HoldsEveryModelOnceInTheTestOrder) {
    const std::vector<int> order = {1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 15, 12, 13, 14, 16, 32, 17, 18,
                                    19, 20, 21, 22, 23, 31, 24, 25, 26, 27, 28, 29, 30, 33, 34, 35, 36, 37};
    std::vector<int> models;
    for (const auto& r : models::modelTable()) models.push_back(r.model);
    EXPECT_EQ(models, order);
}

TEST(ModelTable, KeyListsHaveTheirSizes) {
    const std::map<int, size_t> sizes = {
        {1, 5},  {2, 8},  {3, 1},  {4, 1},  {5, 4},  {6, 4},  {7, 4},  {9, 1},  {10, 3}, {11, 8}, {12, 2},  {13, 10},
        {14, 1}, {15, 3}, {16, 7}, {17, 4}, {18, 1}, {19, 6}, {20, 4}, {21, 1}, {22, 1}, {23, 4}, {24, 12}, {25, 4},
        {26, 1}, {27, 4}, {28, 3}, {29, 3}, {30, 2}, {31, 4}, {32, 1}, {33, 4}, {34, 2}, {35, 1}, {36, 1},  {37, 1}};
    // at() throws for a model that sizes does not list, so a new row cannot slip through
    // uncounted.
    for (const auto& r : models::modelTable()) EXPECT_EQ(r.nameKeys.size(), sizes.at(r.model)) << r.model;
}

TEST(ModelTable, UnknownModelNumbersGetTheUnidentifiedRow) {
    // 8 is a gap in the numbering and 38 lies just past the last model, 37.
    for (int m : {0, 8, 38, -1}) EXPECT_EQ(models::rowOf(m).model, 0) << m;
    EXPECT_EQ(models::rowOf(28).model, 28);
}

TEST(ModelTable, KeysAreUniqueExceptTheOneSharedByModels9And11) {
    std::map<std::string, std::set<int>> owners;
    for (const auto& r : models::modelTable())
        for (const auto& k : r.nameKeys) owners[k].insert(r.model);
    for (const auto& [key, models] : owners) {
        if (key == "KBS-09A")
            EXPECT_EQ(models, (std::set<int>{9, 11}));
        else
            EXPECT_EQ(models.size(), 1u) << key;
    }
}

}  // namespace
