/*
 * Each fake loads nothing and only notes the call in the recorder it was given, so a test that
 * shares one recorder can check the order in which the managers are loaded. The recorder is held
 * by reference and must outlive them.
 */
#pragma once
// Recording stand-ins for the managers loaded at launch.

#include "PultaroApp/regional/ManagerLoading.h"
#include "fakes/CallRecorder.h"

class FakeProfileLoading final : public ProfileLoading {
  public:
    explicit FakeProfileLoading(CallRecorder& recorder) : recorder_(recorder) {}
    void loadProfiles() override { recorder_.record("profiles.loadProfiles"); }

  private:
    CallRecorder& recorder_;
};

class FakeFavouriteLoading final : public FavouriteLoading {
  public:
    explicit FakeFavouriteLoading(CallRecorder& recorder) : recorder_(recorder) {}
    void loadFavourites() override { recorder_.record("favourites.loadFavourites"); }

  private:
    CallRecorder& recorder_;
};

class FakeHotspotLoading final : public HotspotLoading {
  public:
    explicit FakeHotspotLoading(CallRecorder& recorder) : recorder_(recorder) {}
    void gestionHotSpots() override { recorder_.record("hotspots.gestionHotSpots"); }

  private:
    CallRecorder& recorder_;
};
