// The ADF bearing pointer on GIK_2K2's dial: what the compass lends the ADF.
// Both variables are GIK_2K2's (compass/gik_indicator.cpp), whose pointer
// needle reads the first and shows the second.
//
// adf_bearing        the station's relative bearing, 0..360 degrees, as the
//                    pointer's callback last read it (token 39); the ADF
//                    receiver reads it
// adf_pointer_angle  the pointer, degrees clockwise from the nose (27 at
//                    load); the ADF receiver's steps and the ADF panel's loop
//                    switch move it
#pragma once

extern double adf_bearing;
extern double adf_pointer_angle;
