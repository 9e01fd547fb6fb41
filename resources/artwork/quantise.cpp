/*
 * Counts the picture's distinct colours, builds a palette from them and maps each pixel to an
 * index. Colours that fit the budget are taken as they are; otherwise median cut chooses centres
 * and settle refines them. The clusters are ranges of one shared entries vector, so a split may
 * reorder just its own range. Exact colours bypass all of this and hold the first palette slots.
 * Indices are bytes, so the palette must not exceed 256 entries.
 */
#include "resources/artwork/quantise.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>

namespace tbx::artwork {
namespace {

// Red takes the high byte, so (255, 128, 0) packs to 0xFF8000 and sorting packed values orders by
// red, then green, then blue.
uint32_t pack(Rgb8 c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }
Rgb8 unpack(uint32_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

struct Entry {
    uint32_t colour;
    uint32_t count;
};

// The eye tells greens apart best and blues least.
constexpr std::array<int, 3> kWeights = {3, 4, 2};

int component(uint32_t colour, int axis) { return (colour >> (16 - 8 * axis)) & 0xFF; }

// Weighted squared distance, with no root since it serves just for comparing. Being 10 off in
// green costs 400, in blue 200. The fraction is dropped, so nearly equal distances can tie.
int64_t distance(const std::array<float, 3>& a, Rgb8 b) {
    const float d[3] = {a[0] - b.r, a[1] - b.g, a[2] - b.b};
    return static_cast<int64_t>(kWeights[0] * d[0] * d[0] + kWeights[1] * d[1] * d[1] +
                                kWeights[2] * d[2] * d[2]);
}

struct Cluster {
    size_t begin, end; // range of the entries
    // Weighted squared deviation from the mean, summed over pixels rather than averaged, so large
    // clusters weigh more when medianCut picks one to split.
    double error = 0;
    std::array<double, 3> mean{};
};

// Gets the deviation in one pass from sums and squares. For one pixel each of 10 and 20 an axis
// gives 500 - 30 * 30 / 2 = 50, the same as 5 * 5 + 5 * 5. The range must not be empty, as the
// pixel count is a divisor.
void measure(Cluster& cluster, const std::vector<Entry>& entries) {
    double n = 0;
    std::array<double, 3> sum{}, squares{};
    for (size_t i = cluster.begin; i < cluster.end; ++i) {
        n += entries[i].count;
        for (int a = 0; a < 3; ++a) {
            const double v = component(entries[i].colour, a);
            sum[a] += v * entries[i].count;
            squares[a] += v * v * entries[i].count;
        }
    }
    cluster.error = 0;
    for (int a = 0; a < 3; ++a) {
        cluster.mean[a] = sum[a] / n;
        cluster.error += kWeights[a] * (squares[a] - sum[a] * sum[a] / n);
    }
}

// Splits the cluster at the median pixel along its widest weighted axis.
bool split(const Cluster& cluster, std::vector<Entry>& entries, Cluster& low, Cluster& high) {
    if (cluster.end - cluster.begin < 2) return false;
    std::array<double, 3> spread{};
    for (size_t i = cluster.begin; i < cluster.end; ++i)
        for (int a = 0; a < 3; ++a) {
            const double d = component(entries[i].colour, a) - cluster.mean[a];
            spread[a] += kWeights[a] * d * d * entries[i].count;
        }
    const int axis =
        static_cast<int>(std::max_element(spread.begin(), spread.end()) - spread.begin());
    // Sorts this cluster's range alone, so the other clusters' ranges stay valid. Ties fall back
    // to the whole colour, which is unique per entry, so the order is fully determined.
    std::sort(entries.begin() + cluster.begin, entries.begin() + cluster.end,
              [axis](const Entry& a, const Entry& b) {
                  const int ca = component(a.colour, axis), cb = component(b.colour, axis);
                  return ca != cb ? ca < cb : a.colour < b.colour;
              });
    uint64_t total = 0;
    for (size_t i = cluster.begin; i < cluster.end; ++i)
        total += entries[i].count;
    uint64_t below = 0;
    size_t cut = cluster.begin;
    // Stopping before the last entry leaves the high half at least one colour. Counts 1, 1, 2 cut
    // after the second entry, with two pixels on each side. Counts 5, 1, 1 stop at once, and the
    // max below then moves one entry into the low half.
    while (cut < cluster.end - 1 && 2 * (below + entries[cut].count) <= total)
        below += entries[cut++].count;
    cut = std::max(cut, cluster.begin + 1);
    low = {cluster.begin, cut};
    high = {cut, cluster.end};
    measure(low, entries);
    measure(high, entries);
    return true;
}

std::vector<std::array<float, 3>> medianCut(std::vector<Entry>& entries, int budget) {
    std::vector<Cluster> clusters(1, Cluster{0, entries.size()});
    measure(clusters[0], entries);
    while (static_cast<int>(clusters.size()) < budget) {
        // The size stands for "none found". Clusters of a single colour are passed over, and when
        // no others remain the loop ends with fewer centres than the budget.
        size_t worst = clusters.size();
        for (size_t i = 0; i < clusters.size(); ++i)
            if (clusters[i].end - clusters[i].begin > 1 &&
                (worst == clusters.size() || clusters[i].error > clusters[worst].error))
                worst = i;
        if (worst == clusters.size()) break;
        Cluster low{0, 0}, high{0, 0};
        if (!split(clusters[worst], entries, low, high)) break;
        clusters[worst] = low;
        clusters.push_back(high);
    }
    std::vector<std::array<float, 3>> centres;
    for (const Cluster& c : clusters)
        centres.push_back({static_cast<float>(c.mean[0]), static_cast<float>(c.mean[1]),
                           static_cast<float>(c.mean[2])});
    return centres;
}

// On a tie the earlier centre wins, as the comparison is strict.
size_t nearest(const std::vector<std::array<float, 3>>& centres, Rgb8 colour) {
    size_t best = 0;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 0; i < centres.size(); ++i) {
        const int64_t d = distance(centres[i], colour);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

// Lloyd's rounds: every colour to its nearest centre, every centre to its colours' mean.
void settle(std::vector<std::array<float, 3>>& centres, const std::vector<Entry>& entries) {
    for (int round = 0; round < 6; ++round) {
        // Three weighted channel sums and, in the fourth slot, the pixel count. A centre that drew
        // no colours keeps its place, which also avoids dividing by zero.
        std::vector<std::array<double, 4>> sums(centres.size(), {0, 0, 0, 0});
        for (const Entry& e : entries) {
            const Rgb8 c = unpack(e.colour);
            auto& s = sums[nearest(centres, c)];
            s[0] += static_cast<double>(c.r) * e.count, s[1] += static_cast<double>(c.g) * e.count;
            s[2] += static_cast<double>(c.b) * e.count, s[3] += e.count;
        }
        for (size_t i = 0; i < centres.size(); ++i)
            if (sums[i][3] > 0)
                for (int a = 0; a < 3; ++a)
                    centres[i][a] = static_cast<float>(sums[i][a] / sums[i][3]);
    }
}

Rgb8 round8(const std::array<float, 3>& c) {
    auto ch = [](float v) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(v + 0.5f), 0, 255));
    };
    return {ch(c[0]), ch(c[1]), ch(c[2])};
}

} // namespace

IndexedImage quantise(const std::vector<Rgb8>& pixels, int width, int height,
                      const QuantiseOptions& options) {
    // The palette starts as a copy of the exact colours, so a position in options.exact is also
    // the palette index.
    IndexedImage image{width, height, options.exact, {}};
    auto isExact = [&](Rgb8 c) {
        return std::find(options.exact.begin(), options.exact.end(), c) != options.exact.end();
    };

    std::unordered_map<uint32_t, uint32_t> counts;
    for (const Rgb8& p : pixels)
        if (!isExact(p)) ++counts[pack(p)];
    std::vector<Entry> entries;
    for (const auto& [colour, count] : counts)
        entries.push_back({colour, count});
    // The hash map's iteration order is not specified; sorting makes the palette depend on the
    // picture alone.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.colour < b.colour; });

    // Exact colours use up slots: a limit of 256 with one exact colour leaves 255.
    const int budget = options.maxColours - static_cast<int>(options.exact.size());
    std::vector<std::array<float, 3>> centres;
    if (static_cast<int>(entries.size()) <= budget) {
        for (const Entry& e : entries) {
            const Rgb8 c = unpack(e.colour);
            centres.push_back({float(c.r), float(c.g), float(c.b)});
        }
    } else {
        centres = medianCut(entries, budget);
        settle(centres, entries);
    }
    for (const auto& c : centres) {
        Rgb8 entry = round8(c);
        // A mean may round onto a kept colour; step it aside so that colour stays unique.
        while (isExact(entry))
            entry.b = static_cast<uint8_t>(entry.b == 0 ? 1 : entry.b - 1);
        image.palette.push_back(entry);
    }

    // Exact colours first in the palette, then the rest; a pixel looks only among the rest.
    const size_t first = options.exact.size();
    // Matches against the rounded palette as stored, not the fractional centres, so the choice
    // fits the colours really shown.
    std::vector<std::array<float, 3>> rounded;
    for (size_t i = first; i < image.palette.size(); ++i) {
        const Rgb8 c = image.palette[i];
        rounded.push_back({float(c.r), float(c.g), float(c.b)});
    }
    std::unordered_map<uint32_t, uint8_t> cache;
    image.indices.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Rgb8 p = pixels[i];
        const auto exact = std::find(options.exact.begin(), options.exact.end(), p);
        if (exact != options.exact.end()) {
            image.indices[i] = static_cast<uint8_t>(exact - options.exact.begin());
            continue;
        }
        // Each distinct colour is searched for once; later pixels of it reuse the stored index.
        const auto [it, added] = cache.try_emplace(pack(p), 0);
        // rounded[0] is palette[first], hence the offset: with one exact colour, a nearest of 4
        // gives index 5.
        if (added) it->second = static_cast<uint8_t>(first + nearest(rounded, p));
        image.indices[i] = it->second;
    }
    return image;
}

} // namespace tbx::artwork
