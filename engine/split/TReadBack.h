#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/TMedium.h"

namespace quarzel {

class TRunContext;

// Reads back every file that a split wrote on a medium, from the medium rather than the page
// cache, once nothing more goes onto that medium: a stick that holds less than it claims
// overwrites earlier files when later ones pass its real capacity, so a file read right after
// it was written proves nothing. A file that gives back other bytes is written again onto
// another medium where the user wants that and can be asked, and is the run's failure
// otherwise.
class TReadBack {
  public:
    // Writes the file again at Path and gives the SHA-256 of what it wrote.
    using TRewrite = std::function<std::string(const std::string& Path)>;
    struct TWritten {
        std::string Path;
        // The SHA-256 of what was written, in lower-case hex.
        std::string Digest;
        // Its number among the media that the run asks for, and their count.
        int No = 0;
        int Total = 0;
        std::int64_t Bytes = 0;
        // Empty where it cannot be written again.
        TRewrite Rewrite;
    };

    // Buffer, of BufferSize bytes, is used only while the files are read.
    TReadBack(TRunContext& Run, unsigned char* Buffer, std::size_t BufferSize);

    // At the start of a split: whether it reads back, from its settings and its destination.
    void Begin();
    // Where it reads back, the run hashes what it writes.
    bool On() const { return FOn; }
    void Written(TWritten File);
    // The file at Path was changed in place after it was written; it now holds Digest.
    void Changed(const std::string& Path, std::string Digest);
    // Nothing more goes onto the medium of the files written since the last call: each reads
    // back as it was written, or is written again where the user wants that. Raises the
    // failure that names every spoiled file otherwise; false when stopped.
    bool MediumDone();

  private:
    struct TSpoiled {
        TWritten File;
        // The label of the medium that gave it back.
        std::string Medium;
    };
    struct TKept {
        TWritten File;
        std::optional<TMedium> Medium;
    };

    // Reads back the files pending, and again those read whole before on a medium that got
    // more since; Spoiled gets those that came back other than written. False when stopped.
    bool ReadPending(std::vector<TSpoiled>& Spoiled);
    // Whether File, on the medium labelled Medium, reads back as written; Done counts the
    // bytes read of Total.
    bool ReadsBack(const TWritten& File, const std::string& Medium, std::int64_t& Done,
                   std::int64_t Total);
    // Where the user can be asked and the source read again: whether to write Spoiled again.
    bool RewriteWanted(const std::vector<TSpoiled>& Spoiled) const;
    // Writes Spoiled onto the medium asked for, to be read back in turn; false when stopped.
    bool Rewrite(std::vector<TSpoiled>& Spoiled);
    [[noreturn]] void Fail(const std::vector<TSpoiled>& Spoiled) const;
    std::string SpoiledText(const std::vector<TSpoiled>& Spoiled) const;
    static std::string LabelOf(const std::optional<TMedium>& Medium, const std::string& Path);

    TRunContext& FRun;
    unsigned char* FBuffer;
    std::size_t FBufferSize;
    bool FOn = false;
    std::vector<TWritten> FPending;
    // Read back whole before the question for a medium; the user may answer it with the same
    // medium, and what goes onto it then may overwrite them.
    std::vector<TKept> FKept;
};

}  // namespace quarzel
