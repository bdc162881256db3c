/*
 * Builds the multiplication tables that rebuild one pattern of lost columns from k surviving ones,
 * using the isa-l erasure code routines. The constructor checks the shape and picks the sources.
 * It then derives, from a Cauchy generator, one row of coefficients per lost position. Rebuild
 * applies those rows to byte columns.
 */
#include "engine/recovery/TRecoveryCode.h"

#include <isa-l/erasure_code.h>

#include <algorithm>
#include <stdexcept>

namespace quarzel {

TRecoveryCode::TRecoveryCode(int DataParts, int RecoveryParts, std::vector<int> Lost)
    : FDataParts(DataParts), FRecoveryParts(RecoveryParts), FLost(std::move(Lost)) {
    const int positions = DataParts + RecoveryParts;
    // More than 256 positions cannot be coded over bytes, and more lost positions than M would
    // leave fewer than k sources.
    if (DataParts < 1 || RecoveryParts < 1 || positions > 256 ||
        FLost.size() > static_cast<std::size_t>(RecoveryParts)) {
        throw std::invalid_argument("shape of a recovery code");
    }
    std::vector<bool> lost(static_cast<std::size_t>(positions), false);
    for (const int position : FLost) {
        if (position < 0 || position >= positions || lost[static_cast<std::size_t>(position)]) {
            throw std::invalid_argument("lost positions of a recovery code");
        }
        lost[static_cast<std::size_t>(position)] = true;
    }
    // Sources are the lowest k positions that are not lost, in ascending order. With k 3, M 2 and
    // Lost {1, 3}, they are 0, 2 and 4.
    for (int position = 0; static_cast<int>(FSources.size()) < DataParts; ++position) {
        if (!lost[static_cast<std::size_t>(position)]) {
            FSources.push_back(position);
        }
    }
    // A Cauchy matrix below the identity: every k rows of it can be inverted, so any k
    // columns rebuild the rest.
    std::vector<unsigned char> generator(static_cast<std::size_t>(positions * DataParts));
    gf_gen_cauchy1_matrix(generator.data(), positions, DataParts);
    std::vector<unsigned char> rows = RebuildRows(generator);
    // ec_init_tables expands each coefficient into 32 bytes. With nothing lost no tables are
    // built, and Rebuild returns early.
    FTables.resize(32 * rows.size());
    if (!FLost.empty()) {
        ec_init_tables(DataParts, static_cast<int>(FLost.size()), rows.data(), FTables.data());
    }
}

std::vector<unsigned char> TRecoveryCode::RebuildRows(
    const std::vector<unsigned char>& Generator) const {
    const auto k = static_cast<std::size_t>(FDataParts);
    // The generator's rows of the sources, inverted, turn the source columns back into the
    // data columns.
    std::vector<unsigned char> sourceRows(k * k);
    for (std::size_t i = 0; i < k; ++i) {
        const auto row = static_cast<std::size_t>(FSources[i]);
        std::copy_n(Generator.begin() + static_cast<std::ptrdiff_t>(row * k), k,
                    sourceRows.begin() + static_cast<std::ptrdiff_t>(i * k));
    }
    std::vector<unsigned char> inverse(k * k);
    if (gf_invert_matrix(sourceRows.data(), inverse.data(), static_cast<int>(k)) != 0) {
        throw std::logic_error("singular recovery code");
    }
    std::vector<unsigned char> rows;
    // Rows come out in the order of FLost, so Rebuild's LostColumns must follow Lost.
    rows.reserve(FLost.size() * k);
    for (const int position : FLost) {
        const auto lost = static_cast<std::size_t>(position);
        for (std::size_t j = 0; j < k; ++j) {
            // A lost data column is a row of the inverse; a lost recovery column is its
            // generator row applied to the data columns.
            unsigned char value = 0;
            for (std::size_t i = 0; i < k; ++i) {
                // Addition in GF(2^8) is XOR.
                value ^= gf_mul(Generator[lost * k + i], inverse[i * k + j]);
            }
            rows.push_back(value);
        }
    }
    return rows;
}

void TRecoveryCode::Rebuild(std::size_t Length, const std::vector<unsigned char*>& SourceColumns,
                            const std::vector<unsigned char*>& LostColumns) const {
    if (FLost.empty() || Length == 0) {
        return;
    }
    // Each lost column is written as a mix of the k source columns, which must be given in the
    // order of Sources.
    ec_encode_data(static_cast<int>(Length), FDataParts, static_cast<int>(FLost.size()),
                   const_cast<unsigned char*>(FTables.data()),
                   const_cast<unsigned char**>(SourceColumns.data()),
                   const_cast<unsigned char**>(LostColumns.data()));
}

}  // namespace quarzel
