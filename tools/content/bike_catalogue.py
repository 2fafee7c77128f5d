"""The bikes of the store, in store order: what the store shows of each and how the store's
bikes 1 to 3 differ from Bike0, the hand-written bike the riding code is tuned on. The bike
templates (bikes.py) and the store scene (vehicle_selection.py) are both made from this table."""
from dataclasses import dataclass


@dataclass(frozen=True)
class Bike:
    name: str  # shown in capitals in the store
    price: int  # coins; 0 for the bike every player has
    speed_bar: float  # the store's bars, 0 to 1
    handling_bar: float
    body: list  # colour of the frame, tank and mudguard
    suit: list  # colour of the rider's suit
    # What the template is, for its header (empty for Bike0, which is written by hand).
    about: str = ""
    # Bike0's top speed, pull, mass and tyre grip times these.
    top_speed: float = 1
    pull: float = 1
    mass: float = 1
    grip: float = 1


BIKES = [
    Bike("Rookie", 0, 0.40, 0.50, body=[0.86, 0.16, 0.1], suit=[0.15, 0.3, 0.7]),
    Bike("Scout", 1000, 0.55, 0.60, body=[0.12, 0.45, 0.88], suit=[0.95, 0.5, 0.1],
         about="a blue all-rounder, a little quicker and grippier than the Rookie",
         top_speed=1.125, pull=1.08, mass=0.97, grip=1.05),
    Bike("Enduro", 3000, 0.70, 0.72, body=[0.2, 0.66, 0.26], suit=[0.2, 0.22, 0.26],
         about="a green long-travel bike: faster, lighter and surer on climbs",
         top_speed=1.25, pull=1.16, mass=0.94, grip=1.10),
    Bike("Pro Factory", 6000, 0.90, 0.88, body=[0.96, 0.74, 0.1], suit=[0.1, 0.1, 0.12],
         about="the gold works bike: the highest top speed, the strongest pull, the lightest frame",
         top_speed=1.375, pull=1.25, mass=0.91, grip=1.15),
]
