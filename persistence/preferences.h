#pragma once
// The bike game's typed view of its eight integer settings. The settings store is the only
// lasting copy: every access of Instance() reads all eight afresh, and every property write
// saves all eight and flushes.
namespace game {

class Preferences {
  public:
    constexpr Preferences() = default;

    // A new object loaded from the store on every call; never a cached copy.
    static Preferences Instance();

    int Level() const { return _level; }
    void Level(int value);
    int LevelUnlock() const { return _levelUnlock; }
    void LevelUnlock(int value);
    int RateUs() const { return _rateUs; }
    void RateUs(int value);
    int SoundStatus() const { return _SoundStatus; }
    void SoundStatus(int value);
    int QualityStatus() const { return _QualityStatus; }
    void QualityStatus(int value);
    int BikeId() const { return _BikeId; }
    void BikeId(int value);
    int Coins() const { return _Coins; }
    void Coins(int value);
    int Control() const { return _control; }
    void Control(int value);

    // Deletes every key in the store (not only these eight), flushes, and reloads the defaults.
    void Reset();

  private:
    void Load();
    void Save();

    static Preferences _instance;  // the last object Instance() built; not handed out again

    int _level = 1;
    int _levelUnlock = 1;
    int _rateUs = 1;
    int _SoundStatus = 1;
    int _QualityStatus = 0;
    int _BikeId = 0;
    int _Coins = 1000;
    int _control = 1;
};

}  // namespace game
