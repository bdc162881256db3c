#pragma once

#include <cstddef>
#include <vector>

namespace quarzel {

// A Reed–Solomon erasure code over bytes with k data positions (0 to k - 1) and M recovery
// positions (k to k + M - 1): any k of the k + M columns give back the others. Made for
// one set of lost positions; encoding is the case where every recovery position is lost.
class TRecoveryCode {
  public:
    // Lost: distinct positions, at most M of them.
    TRecoveryCode(int DataParts, int RecoveryParts, std::vector<int> Lost);

    int DataParts() const { return FDataParts; }
    int RecoveryParts() const { return FRecoveryParts; }
    const std::vector<int>& Lost() const { return FLost; }
    // The k positions whose columns Rebuild reads, in the order it wants them.
    const std::vector<int>& Sources() const { return FSources; }

    // Columns of Length bytes: one for each of Sources in, one for each of Lost out.
    void Rebuild(std::size_t Length, const std::vector<unsigned char*>& SourceColumns,
                 const std::vector<unsigned char*>& LostColumns) const;

  private:
    std::vector<unsigned char> RebuildRows(const std::vector<unsigned char>& Generator) const;

    int FDataParts;
    int FRecoveryParts;
    std::vector<int> FLost;
    std::vector<int> FSources;
    std::vector<unsigned char> FTables;
};

}  // namespace quarzel
