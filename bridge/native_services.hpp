#pragma once
// The native services the core offers the interface: a message box, an awaited OK/Cancel
// confirmation and a save dialog that writes one UTF-8 text file to the path the user chose.
// The desktop implements them with native dialogs, browser mode forwards them to the page.
// Called on the core thread; the awaitables complete on the core thread.

#include "base/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <string>

namespace wt {

struct SaveFileRequest {
    std::string title;
    std::string defaultName;
    std::string filterName;
    std::string extension; // without the dot
    std::string text;      // written as UTF-8, replacing an existing file
};

// saved: written to the chosen file; cancelled: the user closed the dialog; download: handed
// to the page as a download because no native dialog exists.
enum class SaveOutcome { saved, cancelled, download };

class NativeServices {
  public:
    virtual ~NativeServices() = default;

    // Shows the message and returns at once.
    virtual void message(std::string text) = 0;
    // True exactly when the user chose OK.
    virtual boost::asio::awaitable<bool> confirm(std::string text) = 0;
    // A file that cannot be written fails with the code of the cause (permissionDenied,
    // resourceExhausted for a full disk, unavailable otherwise) and the system's message.
    virtual boost::asio::awaitable<Result<SaveOutcome>> saveTextFile(SaveFileRequest request) = 0;
};

} // namespace wt
