#include "platform/Resource.h"

#include <map>

namespace dravolin::platform {

namespace {

const QImage* Load(const ImageResource& resource) {
    static std::map<UINT, QImage> loaded;
    auto it = loaded.find(resource.id);
    if (it == loaded.end()) it = loaded.emplace(resource.id, resource.make()).first;
    return &it->second;
}

}  // namespace

HICON LoadIcon(const ImageResource& resource) { return Load(resource); }

HBITMAP LoadBitmap(const ImageResource& resource) { return Load(resource); }

}  // namespace dravolin::platform
