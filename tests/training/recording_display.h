#pragma once
// A display that records what the application told it, in order.
#include <functional>
#include <vector>

#include "app/display.h"

namespace vz::testing {

class RecordingDisplay final : public Display {
public:
    struct Event {
        bool isProgress;
        int value;  // progress value or picture id
        bool operator==(const Event&) const = default;
    };

    void pictureChanged(PictureId id) override {
        events.push_back({false, int(id)});
        if (onPicture) onPicture(id);
    }
    void progressChanged(int value) override {
        events.push_back({true, value});
        progressValues.push_back(value);
    }

    std::vector<Event> events;
    std::vector<int> progressValues;
    std::function<void(PictureId)> onPicture;
};

}  // namespace vz::testing
