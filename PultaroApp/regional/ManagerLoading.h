#pragma once
// The managers that the regional manager loads at launch, seen from here: the
// real managers implement these and are handed in when the application is
// wired together.

class ProfileLoading {
  public:
    virtual ~ProfileLoading() = default;
    virtual void loadProfiles() = 0;
};

class FavouriteLoading {
  public:
    virtual ~FavouriteLoading() = default;
    virtual void loadFavourites() = 0;
};

class HotspotLoading {
  public:
    virtual ~HotspotLoading() = default;
    virtual void gestionHotSpots() = 0;
};
