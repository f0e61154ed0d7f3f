#pragma once

#include <string>

// Hears the location the user picked on the map screen and chose to send.
class LocationViewDelegate {
public:
    virtual ~LocationViewDelegate() = default;
    virtual void sendLocationLatitudeLongitudeAndAddress(double latitude, double longitude, const std::string& address) = 0;
};
