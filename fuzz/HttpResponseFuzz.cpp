// The update server's answer is read as it arrives, in pieces of any size: whatever a server sends, the
// reader holds no more than its cap and reads the same answer however the bytes are cut.
#include "Brivola/HttpResponseReader.h"
#include "FuzzInput.h"

#include <string_view>

using namespace brivola;

namespace {

constexpr std::size_t cap = 4096;

struct Outcome {
    HttpResponseReader::Progress progress;
    int status;
    std::string body;
};

Outcome readInPieces(std::string_view bytes, std::size_t piece) {
    HttpResponseReader reader(cap);
    HttpResponseReader::Progress progress = HttpResponseReader::Progress::more;
    for (std::size_t at = 0; at < bytes.size() && progress == HttpResponseReader::Progress::more;
         at += piece) {
        progress = reader.take(bytes.substr(at, piece));
    }
    if (progress == HttpResponseReader::Progress::more) {
        progress = reader.closed();
    }
    fuzz::require(reader.body().size() <= cap, "the body stays within the cap");
    fuzz::require(reader.reason().size() <= cap, "the reason stays within the cap");
    return {progress, reader.status(), progress == HttpResponseReader::Progress::done ? reader.body() : ""};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the size of the pieces the rest arrives in.
    const std::size_t piece = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const Outcome whole = readInPieces(bytes, bytes.size() + 1);
    const Outcome cut = readInPieces(bytes, piece);
    fuzz::require(whole.progress == cut.progress, "the same answer whole or in pieces");
    fuzz::require(whole.status == cut.status && whole.body == cut.body, "the same status and body in pieces");
    return 0;
}
