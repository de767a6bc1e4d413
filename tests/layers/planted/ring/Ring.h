#pragma once
int RingA();
int RingB();
