/*
 * Checks that each file a split wrote on a medium reads back with the digest recorded when it was
 * written. Begin decides whether checking is on. Written queues files in FPending, and Changed
 * updates a queued digest. MediumDone reads the queue back through ReadPending and ReadsBack.
 * Files that match move to FKept, so they can be read again if their medium gets more files. Files
 * that do not match are either rewritten onto a medium and queued again, or raised as one failure;
 * a stop answered to a progress event ends the reading through EReadBackStopped.
 */
#include "engine/split/TReadBack.h"

#include <algorithm>
#include <numeric>

#include "engine/run/TRunContext.h"
#include "engine/text/LocalizedErrors.h"
#include "engine/text/MediumTexts.h"
#include "engine/text/ReadBackTexts.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/TApplication.h"
#include "platform/TMediumFile.h"

namespace quarzel {

namespace {

// Ends the reading of a file where the answer to the progress event is to stop.
struct EReadBackStopped {};

}  // namespace

TReadBack::TReadBack(TRunContext& Run, unsigned char* Buffer, std::size_t BufferSize)
    : FRun(Run), FBuffer(Buffer), FBufferSize(BufferSize) {}

// Both lists are cleared so that nothing from an earlier split is read back. Under Auto, reading
// back is on where media are asked for or the destination is on a user medium.
void TReadBack::Begin() {
    const TSplitterSettings& settings = FRun.Settings();
    FPending.clear();
    FKept.clear();
    switch (settings.ReadBack) {
        case TReadBackChoice::Always:
            FOn = true;
            break;
        case TReadBackChoice::Never:
            FOn = false;
            break;
        case TReadBackChoice::Auto:
            FOn = settings.DiskRequest || FRun.DestOnUserMedium();
            break;
    }
}

// With reading back off, nothing is queued, so MediumDone finds nothing pending and returns true
// at once.
void TReadBack::Written(TWritten File) {
    if (FOn) {
        FPending.push_back(std::move(File));
    }
}

// Only the first pending file with exactly this path is updated. A path not in FPending, including
// one already read and kept, is left as it was.
void TReadBack::Changed(const std::string& Path, std::string Digest) {
    for (TWritten& file : FPending) {
        if (file.Path == Path) {
            file.Digest = std::move(Digest);
            return;
        }
    }
}

// Each round either raises (Fail never returns) or rewrites the spoiled files and reads the new
// queue again. The loop ends when a round finds nothing spoiled. For example, if one of two files
// is spoiled and the user answers yes, only that file is rewritten and read, along with kept files
// on the medium it went to.
bool TReadBack::MediumDone() {
    std::vector<TSpoiled> spoiled;
    if (!ReadPending(spoiled)) {
        return false;
    }
    while (!spoiled.empty()) {
        if (!RewriteWanted(spoiled)) {
            Fail(spoiled);
        }
        if (!Rewrite(spoiled) || !ReadPending(spoiled)) {
            return false;
        }
    }
    return true;
}

bool TReadBack::ReadPending(std::vector<TSpoiled>& Spoiled) {
    // What is written meanwhile, where a spoiled file is written again, waits for its own turn.
    Spoiled.clear();
    // Nothing new went onto a medium: what was read stays as it was read.
    if (FPending.empty()) {
        return true;
    }
    // A moved-from vector is left valid but unspecified; clearing it makes sure that what Rewrite
    // queues during this round starts from an empty list.
    std::vector<TWritten> files = std::move(FPending);
    FPending.clear();
    std::vector<TMedium> written;
    for (const TWritten& file : files) {
        if (auto medium = FRun.Settings().Media.MediumOf(file.Path)) {
            written.push_back(std::move(*medium));
        }
    }
    std::vector<TKept> kept = std::move(FKept);
    FKept.clear();
    // Walking the kept files backwards while inserting each at the front keeps their order ahead
    // of the new files. Kept A and B give A, B, then the new files. Kept files not taken here,
    // including those with no known medium, leave FKept for good.
    for (auto file = kept.rbegin(); file != kept.rend(); ++file) {
        // One that went with its medium is not this medium's to answer for.
        if (file->Medium && ContainsMedium(written, *file->Medium) && FindEntry(file->File.Path)) {
            files.insert(files.begin(), std::move(file->File));
        }
    }
    // The percent covers every file read in this round. For example, with three files of 100 bytes
    // each, finishing the first shows 33.
    const std::int64_t total =
        std::accumulate(files.begin(), files.end(), std::int64_t{0},
                        [](std::int64_t Sum, const TWritten& File) { return Sum + File.Bytes; });
    std::int64_t done = 0;
    for (TWritten& file : files) {
        try {
            std::optional<TMedium> medium = FRun.Settings().Media.MediumOf(file.Path);
            std::string label = LabelOf(medium, file.Path);
            if (ReadsBack(file, label, done, total)) {
                // The medium is kept with the file, so a later write to that same medium has this
                // file read again.
                FKept.push_back({std::move(file), std::move(medium)});
            } else {
                Spoiled.push_back({std::move(file), std::move(label)});
            }
        } catch (const EReadBackStopped&) {
            return false;
        }
    }
    return true;
}

bool TReadBack::ReadsBack(const TWritten& File, const std::string& Medium, std::int64_t& Done,
                          std::int64_t Total) {
    const TSplitReadBackEvent& event = FRun.Events().OnReadBackProgress;
    // The event fires before the file is opened and shows the round's progress so far; a true
    // answer means stop.
    int shown = Total > 0 ? static_cast<int>(Done * 100 / Total) : 0;
    if (FRun.Raise(event, Medium, shown)) {
        throw EReadBackStopped();
    }
    // The run may hold the file open still.
    TMediumFile file(File.Path, fmShareDenyNone);
    const std::string digest =
        file.Hash(FBuffer, FBufferSize, [&](const unsigned char*, std::size_t Count) {
            Done += static_cast<std::int64_t>(Count);
            // With Total zero there is nothing to measure, so 100 is shown. The event fires only
            // when the whole percent changes: 150 of 1000 bytes gives 15.
            const int percent = Total > 0 ? static_cast<int>(Done * 100 / Total) : 100;
            if (percent != shown) {
                shown = percent;
                if (FRun.Raise(event, Medium, percent)) {
                    throw EReadBackStopped();
                }
            }
        });
    file.Close();
    return digest == File.Digest;
}

// One spoiled file without a rewrite function, as with parts from a stream, makes the whole batch
// unwritable. True only on Yes.
bool TReadBack::RewriteWanted(const std::vector<TSpoiled>& Spoiled) const {
    const TSplitterSettings& settings = FRun.Settings();
    const bool canRewrite = std::ranges::all_of(
        Spoiled, [](const TSpoiled& Spoiled) { return static_cast<bool>(Spoiled.File.Rewrite); });
    // Only where media are asked for does the question for one bring another medium.
    if (!settings.DiskRequest || !canRewrite || Application == nullptr || !Application->CanAsk()) {
        return false;
    }
    return Application->MessageBox(SpoiledText(Spoiled) + "\n\n" + RewriteQuestion(FRun.Language()),
                                   MediumCaption(FRun.Language()),
                                   MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The first file asks for a medium with room for all the spoiled bytes together; the rest stay on
// that medium. An empty path or an empty digest means the run was stopped.
bool TReadBack::Rewrite(std::vector<TSpoiled>& Spoiled) {
    const std::int64_t bytes = std::accumulate(
        Spoiled.begin(), Spoiled.end(), std::int64_t{0},
        [](std::int64_t Sum, const TSpoiled& Spoiled) { return Sum + Spoiled.File.Bytes; });
    bool first = true;
    for (TSpoiled& spoiled : Spoiled) {
        TWritten& file = spoiled.File;
        const std::string name = ExtractFileName(file.Path);
        const TRunContext::TPathIn path = [&name](const std::string& Folder) {
            return JoinPath(Folder, name);
        };
        // One medium for them all, with room for them all.
        const std::string there = first ? FRun.ReadyToWrite(file.No, file.Total, path, bytes)
                                        : FRun.StayOnMedium(file.No, file.Total, path);
        if (there.empty()) {
            return false;
        }
        first = false;
        const std::string digest = file.Rewrite(there);
        if (digest.empty()) {
            FRun.Stop();
            return false;
        }
        // The same bytes as before, or the manifest would no longer vouch for them.
        if (digest != file.Digest) {
            RaiseSourceChanged(FRun.Settings().SourcePath(), FRun.Language());
        }
        // With the new path, its read back and label follow the new medium; queued again, it is
        // read in MediumDone's next round.
        file.Path = there;
        FRun.MediumWritten(file.No, there);
        FPending.push_back(std::move(file));
    }
    return true;
}

void TReadBack::Fail(const std::vector<TSpoiled>& Spoiled) const {
    std::string text = SpoiledText(Spoiled);
    const bool couldAsk = Application != nullptr && Application->CanAsk();
    // The stream note is added only where the user could have been asked, since then a stream
    // source is what kept the question from coming.
    if (couldAsk && FRun.Settings().SourceStream != nullptr) {
        text += "\n";
        text += NoRewriteFromStreamText(FRun.Language());
    }
    throw Exception(text);
}

std::string TReadBack::SpoiledText(const std::vector<TSpoiled>& Spoiled) const {
    std::string text;
    for (const TSpoiled& spoiled : Spoiled) {
        // Files are joined by line breaks, with none before the first.
        text += text.empty() ? "" : "\n";
        text +=
            SpoiledFileText(FRun.Language(), spoiled.Medium, ExtractFileName(spoiled.File.Path));
    }
    return text;
}

// Without a known medium, the name of the file's folder serves as the label: "/mnt/stick/set.000"
// gives "stick".
std::string TReadBack::LabelOf(const std::optional<TMedium>& Medium, const std::string& Path) {
    return Medium ? Medium->Label : ExtractFileName(ExtractFileDir(Path));
}

}  // namespace quarzel
