// A file system in memory that behaves like a counterfeit stick: it says it holds --claim
// bytes but keeps only --capacity, and once its store is full it writes over its oldest
// blocks, silently, as such a stick's controller wraps around its flash. The kernel caches its
// pages as it does a real file system's, so that what was just written reads back whole from
// the cache while the stick holds other bytes. Without --claim it is honest.
//
//     quarzel-counterfeit-stick MOUNTPOINT --capacity=BYTES [--claim=BYTES] [FUSE OPTIONS]
//
// Mounts and goes into the background; unmounting (fusermount3 -u, umount) ends it.
#define FUSE_USE_VERSION 31

#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr std::size_t BlockSize = 4096;
constexpr std::int64_t NoBlock = -1;

struct TNode {
    bool Directory = false;
    mode_t Mode = 0;
    std::int64_t Size = 0;
    // The store's block behind each block of the file; NoBlock for a hole.
    std::vector<std::int64_t> Blocks;
    timespec Modified{};
};

using TNodePtr = std::shared_ptr<TNode>;

// The flash: Capacity bytes in blocks, taken in turn, the oldest again once all are taken.
class TFlash {
  public:
    explicit TFlash(std::size_t Capacity)
        : FStore(Capacity / BlockSize * BlockSize), FUsed(Capacity / BlockSize) {}

    std::int64_t Take() {
        const std::size_t count = FUsed.size();
        // Where every block is taken, the one at the turn is written over unsaid.
        while (FInUse < count && FUsed[FNext]) {
            FNext = (FNext + 1) % count;
        }
        const std::size_t block = FNext;
        FInUse += FUsed[block] ? 0 : 1;
        FUsed[block] = true;
        FNext = (block + 1) % count;
        std::memset(At(static_cast<std::int64_t>(block)), 0, BlockSize);
        return static_cast<std::int64_t>(block);
    }
    void Give(std::int64_t Block) {
        FInUse -= FUsed[static_cast<std::size_t>(Block)] ? 1 : 0;
        FUsed[static_cast<std::size_t>(Block)] = false;
    }
    unsigned char* At(std::int64_t Block) {
        return FStore.data() + static_cast<std::size_t>(Block) * BlockSize;
    }

  private:
    std::vector<unsigned char> FStore;
    std::vector<bool> FUsed;
    std::size_t FInUse = 0;
    std::size_t FNext = 0;
};

struct TOptions {
    unsigned long Capacity = 0;
    unsigned long Claim = 0;
};

TOptions Options;
std::unique_ptr<TFlash> Flash;
// The blocks that files say they hold, against which the claim is measured.
std::uint64_t ClaimedInUse = 0;
std::map<std::string, TNodePtr> Names;
std::map<std::uint64_t, TNodePtr> Handles;
std::uint64_t NextHandle = 1;
std::mutex Lock;

timespec Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

std::string Parent(const std::string& Path) {
    const std::size_t slash = Path.rfind('/');
    return slash == 0 ? "/" : Path.substr(0, slash);
}

TNodePtr Find(const char* Path, const fuse_file_info* Info) {
    if (Info != nullptr && Info->fh != 0) {
        return Handles.at(Info->fh);
    }
    const auto found = Path != nullptr ? Names.find(Path) : Names.end();
    return found != Names.end() ? found->second : nullptr;
}

void Cut(TNode& Node, std::int64_t Size) {
    const auto keep = static_cast<std::size_t>((Size + BlockSize - 1) / BlockSize);
    for (std::size_t i = keep; i < Node.Blocks.size(); ++i) {
        if (Node.Blocks[i] != NoBlock) {
            Flash->Give(Node.Blocks[i]);
            --ClaimedInUse;
        }
    }
    Node.Blocks.resize(std::min(keep, Node.Blocks.size()));
    // What lies past the end in the last block reads as zeros when the file grows again.
    const std::size_t tail = static_cast<std::size_t>(Size) % BlockSize;
    if (tail != 0 && keep <= Node.Blocks.size() && Node.Blocks[keep - 1] != NoBlock) {
        std::memset(Flash->At(Node.Blocks[keep - 1]) + tail, 0, BlockSize - tail);
    }
    Node.Size = Size;
}

bool HasChildren(const std::string& Path) {
    const std::string prefix = Path == "/" ? "/" : Path + "/";
    const auto next = Names.upper_bound(prefix);
    return next != Names.end() && next->first.starts_with(prefix);
}

int GetAttr(const char* Path, struct stat* Stat, fuse_file_info* Info) {
    const std::lock_guard lock(Lock);
    const TNodePtr node = Find(Path, Info);
    if (!node) {
        return -ENOENT;
    }
    *Stat = {};
    Stat->st_mode = node->Mode;
    Stat->st_nlink = node->Directory ? 2 : 1;
    Stat->st_uid = ::getuid();
    Stat->st_gid = ::getgid();
    Stat->st_size = node->Size;
    Stat->st_blocks = static_cast<blkcnt_t>(
        std::ranges::count_if(node->Blocks, [](std::int64_t b) { return b != NoBlock; }) *
        (BlockSize / 512));
    Stat->st_mtim = node->Modified;
    Stat->st_ctim = node->Modified;
    Stat->st_atim = node->Modified;
    return 0;
}

int ReadDir(const char* Path, void* Buffer, fuse_fill_dir_t Fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    const std::lock_guard lock(Lock);
    Fill(Buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    Fill(Buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    const std::string dir = Path;
    for (const auto& [name, node] : Names) {
        if (name != "/" && Parent(name) == dir) {
            Fill(Buffer, name.substr(name.rfind('/') + 1).c_str(), nullptr, 0,
                 fuse_fill_dir_flags{});
        }
    }
    return 0;
}

int MakeDir(const char* Path, mode_t Mode) {
    const std::lock_guard lock(Lock);
    auto node = std::make_shared<TNode>();
    node->Directory = true;
    node->Mode = S_IFDIR | (Mode & 07777);
    node->Modified = Now();
    Names[Path] = node;
    return 0;
}

int RemoveDir(const char* Path) {
    const std::lock_guard lock(Lock);
    if (HasChildren(Path)) {
        return -ENOTEMPTY;
    }
    Names.erase(Path);
    return 0;
}

void Opened(const TNodePtr& Node, fuse_file_info* Info) {
    Info->fh = NextHandle++;
    Handles[Info->fh] = Node;
    // Pages stay cached from one open to the next, as on a real file system.
    Info->keep_cache = 1;
    Info->direct_io = 0;
}

int Create(const char* Path, mode_t Mode, fuse_file_info* Info) {
    const std::lock_guard lock(Lock);
    auto node = std::make_shared<TNode>();
    node->Mode = S_IFREG | (Mode & 07777);
    node->Modified = Now();
    Names[Path] = node;
    Opened(node, Info);
    return 0;
}

int Open(const char* Path, fuse_file_info* Info) {
    const std::lock_guard lock(Lock);
    const TNodePtr node = Find(Path, nullptr);
    if (!node) {
        return -ENOENT;
    }
    Opened(node, Info);
    return 0;
}

int Release(const char*, fuse_file_info* Info) {
    const std::lock_guard lock(Lock);
    Handles.erase(Info->fh);
    return 0;
}

int Read(const char* Path, char* Buffer, size_t Count, off_t Offset, fuse_file_info* Info) {
    const std::lock_guard lock(Lock);
    const TNodePtr node = Find(Path, Info);
    if (Offset >= node->Size) {
        return 0;
    }
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(Count), node->Size - Offset));
    for (std::size_t done = 0; done < count;) {
        const auto at = static_cast<std::size_t>(Offset) + done;
        const std::size_t index = at / BlockSize;
        const std::size_t within = at % BlockSize;
        const std::size_t piece = std::min(count - done, BlockSize - within);
        if (index < node->Blocks.size() && node->Blocks[index] != NoBlock) {
            std::memcpy(Buffer + done, Flash->At(node->Blocks[index]) + within, piece);
        } else {
            std::memset(Buffer + done, 0, piece);
        }
        done += piece;
    }
    return static_cast<int>(count);
}

int Write(const char* Path, const char* Buffer, size_t Count, off_t Offset, fuse_file_info* Info) {
    const std::lock_guard lock(Lock);
    const TNodePtr node = Find(Path, Info);
    const std::uint64_t claimedBlocks = Options.Claim / BlockSize;
    std::size_t done = 0;
    while (done < Count) {
        const auto at = static_cast<std::size_t>(Offset) + done;
        const std::size_t index = at / BlockSize;
        const std::size_t within = at % BlockSize;
        const std::size_t piece = std::min(Count - done, BlockSize - within);
        if (index >= node->Blocks.size()) {
            node->Blocks.resize(index + 1, NoBlock);
        }
        if (node->Blocks[index] == NoBlock) {
            // The claim is what runs out, never the flash.
            if (ClaimedInUse == claimedBlocks) {
                break;
            }
            node->Blocks[index] = Flash->Take();
            ++ClaimedInUse;
        }
        std::memcpy(Flash->At(node->Blocks[index]) + within, Buffer + done, piece);
        done += piece;
    }
    node->Size = std::max<std::int64_t>(node->Size, Offset + static_cast<std::int64_t>(done));
    node->Modified = Now();
    return done == 0 && Count > 0 ? -ENOSPC : static_cast<int>(done);
}

int Truncate(const char* Path, off_t Size, fuse_file_info* Info) {
    const std::lock_guard lock(Lock);
    const TNodePtr node = Find(Path, Info);
    if (!node) {
        return -ENOENT;
    }
    Cut(*node, Size);
    node->Modified = Now();
    return 0;
}

int Unlink(const char* Path) {
    const std::lock_guard lock(Lock);
    const auto found = Names.find(Path);
    if (found == Names.end()) {
        return -ENOENT;
    }
    // An open file is never removed: the library renames it to a hidden name instead.
    Cut(*found->second, 0);
    Names.erase(found);
    return 0;
}

int Rename(const char* From, const char* To, unsigned int Flags) {
    const std::lock_guard lock(Lock);
    if ((Flags & ~static_cast<unsigned>(RENAME_NOREPLACE)) != 0) {
        return -EINVAL;
    }
    const auto target = Names.find(To);
    if (target != Names.end()) {
        if ((Flags & RENAME_NOREPLACE) != 0) {
            return -EEXIST;
        }
        if (target->second->Directory && HasChildren(To)) {
            return -ENOTEMPTY;
        }
        Cut(*target->second, 0);
        Names.erase(target);
    }
    // A folder takes everything below it along.
    const std::string from = From;
    std::vector<std::pair<std::string, TNodePtr>> moved;
    for (const auto& [name, node] : Names) {
        if (name == from || name.starts_with(from + "/")) {
            moved.emplace_back(To + name.substr(from.size()), node);
        }
    }
    std::erase_if(Names, [&](const auto& Entry) {
        return Entry.first == from || Entry.first.starts_with(from + "/");
    });
    Names.insert(moved.begin(), moved.end());
    return 0;
}

int ChangeMode(const char* Path, mode_t Mode, fuse_file_info* Info) {
    const std::lock_guard lock(Lock);
    const TNodePtr node = Find(Path, Info);
    if (!node) {
        return -ENOENT;
    }
    node->Mode = (node->Mode & S_IFMT) | (Mode & 07777);
    return 0;
}

int ChangeOwner(const char*, uid_t, gid_t, fuse_file_info*) {
    return 0;
}

int SetTimes(const char* Path, const timespec Times[2], fuse_file_info* Info) {
    const std::lock_guard lock(Lock);
    const TNodePtr node = Find(Path, Info);
    if (!node) {
        return -ENOENT;
    }
    node->Modified = Times[1].tv_nsec == UTIME_NOW ? Now() : Times[1];
    return 0;
}

// What the stick says of itself: the claim, and the blocks the files have of it.
int StatFs(const char*, struct statvfs* Stat) {
    const std::lock_guard lock(Lock);
    *Stat = {};
    Stat->f_bsize = BlockSize;
    Stat->f_frsize = BlockSize;
    Stat->f_blocks = Options.Claim / BlockSize;
    Stat->f_bfree = Stat->f_blocks - ClaimedInUse;
    Stat->f_bavail = Stat->f_bfree;
    Stat->f_files = 1 << 16;
    Stat->f_ffree = Stat->f_files - Names.size();
    Stat->f_namemax = 255;
    return 0;
}

// What is written is in the flash at once: there is nothing to sync.
int Sync(const char*, int, fuse_file_info*) {
    return 0;
}

void* Init(fuse_conn_info* Connection, fuse_config* Config) {
    Config->kernel_cache = 1;
    Config->direct_io = 0;
    // A size or time that changed is no reason to drop the cached pages: a real file system's
    // stay too.
    Connection->want &= ~FUSE_CAP_AUTO_INVAL_DATA;
    return nullptr;
}

const fuse_opt OptionSpecs[] = {
    {"--capacity=%lu", offsetof(TOptions, Capacity), 0},
    {"--claim=%lu", offsetof(TOptions, Claim), 0},
    FUSE_OPT_END,
};

}  // namespace

int main(int argc, char* argv[]) {
    fuse_args args = FUSE_ARGS_INIT(argc, argv);
    if (fuse_opt_parse(&args, &Options, OptionSpecs, nullptr) != 0 ||
        Options.Capacity < BlockSize) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT --capacity=BYTES [--claim=BYTES]\n", argv[0]);
        return 2;
    }
    Options.Claim = std::max(Options.Claim, Options.Capacity);
    Flash = std::make_unique<TFlash>(Options.Capacity);
    auto root = std::make_shared<TNode>();
    root->Directory = true;
    root->Mode = S_IFDIR | 0755;
    root->Modified = Now();
    Names["/"] = root;
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.mkdir = MakeDir;
    operations.rmdir = RemoveDir;
    operations.create = Create;
    operations.open = Open;
    operations.release = Release;
    operations.read = Read;
    operations.write = Write;
    operations.truncate = Truncate;
    operations.unlink = Unlink;
    operations.rename = Rename;
    operations.chmod = ChangeMode;
    operations.chown = ChangeOwner;
    operations.utimens = SetTimes;
    operations.statfs = StatFs;
    operations.fsync = Sync;
    operations.init = Init;
    const int status = fuse_main(args.argc, args.argv, &operations, nullptr);
    fuse_opt_free_args(&args);
    return status;
}
