/*
 * Checks that a list of vertex indices goes from 2 to 4 bytes an entry at the first value beyond
 * 65,535 and loses none, both when filled one by one and when Append shifts indices past the
 * vertices already there.
 */
#include "glint/Geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Geometry, IndicesWidenOnlyForAVertexBeyond16BitsAndKeepEveryValue) {
    GN::Geometry geometry;
    GN::VertexIndices& indices = geometry.SurfaceFor(GN::kDefaultMaterial, GN::kDefaultMaterial, false).indices;
    const std::vector<std::uint32_t> values{0, 7, 65'535, 3, 65'536, 9, 4'000'000'000u};
    indices.reserve(values.size());
    bool wide = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        indices.push_back(values[i]);
        // Once set, this stays set: 9 comes after 65,536 and still counts 4 bytes. Four entries
        // take 8 bytes, the fifth makes them 20.
        wide |= values[i] > 65'535;
        EXPECT_EQ(indices.IsWide(), wide) << i;
        EXPECT_EQ(indices.Bytes(), (i + 1) * (wide ? 4 : 2)) << i;
    }
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.end()), values);

    // The ends of lines appended behind 65,536 vertices no longer fit, nor do those of triangles.
    GN::Geometry more;
    more.vertices.resize(3);
    more.SurfaceFor(GN::kDefaultMaterial, GN::kDefaultMaterial, false).indices = {0, 1, 2};
    more.edges = {{0, 1}, {1, 2}};
    GN::Geometry big;
    // The highest index here is 65,534. Appended index 0 becomes 65,535, which still fits 16 bits,
    // and 1 becomes 65,536, which does not.
    big.vertices.resize(65'535);
    big.edges = {{0, 65'534}};
    EXPECT_FALSE(big.edges.Ends().IsWide());
    big.Append(more);
    EXPECT_EQ(big.edges, (GN::EdgeList{{0, 65'534}, {65'535, 65'536}, {65'536, 65'537}}));
    EXPECT_TRUE(big.edges.Ends().IsWide());
    EXPECT_EQ(big.surfaces.front().indices, (GN::VertexIndices{65'535, 65'536, 65'537}));
}

} // namespace
